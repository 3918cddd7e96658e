// The stb functions the renderer calls (font rasterising, image reading and writing). Natively
// they come from Debian's compiled libstb; the web target compiles them here from the same
// headers, with warnings off as for any third-party code.
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

# TALLORDER_MUSL_MATH (native builds, off by default): the native tallorder computes its
# trigonometric functions (and double exp, log, pow) with the same code as the web build — the
# sources of the C library that ships with emscripten (musl), compiled here — instead of glibc's.
# The two libraries round some results one unit in the last place apart, which is all that makes
# a native run and a browser run of one seed part (docs/ARCHITECTURE.md, "Web target"). With the
# option on they give the same event stream. The objects are linked into the executable itself,
# so they take the place of glibc's for its own code and for the shared Bullet libraries alike.
option(TALLORDER_MUSL_MATH "Native tallorder with the web build's maths (emscripten's musl sources)" OFF)
if(NOT TALLORDER_MUSL_MATH OR EMSCRIPTEN)
  return()
endif()
set(TALLORDER_MUSL_DIR /usr/share/emscripten/system/lib/libc/musl CACHE PATH
    "musl sources of the installed emscripten (for TALLORDER_MUSL_MATH)")
if(NOT EXISTS ${TALLORDER_MUSL_DIR}/src/math/sinf.c)
  message(FATAL_ERROR "TALLORDER_MUSL_MATH: no musl sources in ${TALLORDER_MUSL_DIR} (scripts/setup installs emscripten)")
endif()
enable_language(C)
set(TALLORDER_MUSL_MATH_FUNCTIONS
  sin cos tan sincos asin acos atan atan2 exp pow log exp_data pow_data log_data
  sinf cosf tanf sincosf asinf acosf atanf atan2f
  __sin __cos __tan __rem_pio2 __rem_pio2_large __rem_pio2f __sindf __cosdf __tandf
  __math_oflow __math_uflow __math_xflow __math_invalid __math_divzero)
list(TRANSFORM TALLORDER_MUSL_MATH_FUNCTIONS PREPEND ${TALLORDER_MUSL_DIR}/src/math/)
list(TRANSFORM TALLORDER_MUSL_MATH_FUNCTIONS APPEND .c)
add_library(musl_math OBJECT ${TALLORDER_MUSL_MATH_FUNCTIONS})
target_include_directories(musl_math BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/musl-math
  ${TALLORDER_MUSL_DIR}/src/internal ${TALLORDER_MUSL_DIR}/arch/generic)
target_compile_definitions(musl_math PRIVATE "hidden=__attribute__((__visibility__(\"hidden\")))")
# As the web build computes: no fused multiply-adds, no compile-time shortcuts through builtins.
target_compile_options(musl_math PRIVATE -w -std=gnu99 -fno-builtin -ffp-contract=off)

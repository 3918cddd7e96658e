// The program of each engine library's link check (engine/CMakeLists.txt): the library is linked
// whole, with only the libraries it may use, so that any symbol it needs from elsewhere is an
// undefined reference. Running it does nothing.
int main() { return 0; }

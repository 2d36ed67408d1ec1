// The program that owns the test programs' shared precompiled header; it is
// never built on its own.
int main() { return 0; }

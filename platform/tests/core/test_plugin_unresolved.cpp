// A plug-in that needs a function nobody provides: loading it must fail at
// once rather than when the function is first called.
#define EXPORT extern "C" __attribute__((visibility("default")))

extern "C" int CoreTestFunctionThatDoesNotExist(int);

EXPORT int CoreTestCallMissing(int x) { return CoreTestFunctionThatDoesNotExist(x); }

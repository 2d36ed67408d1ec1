// Helpers shared by the page tests.  The flow pages' tests (page/variant03_page_test.cpp)
// carry their own fixture; this unit holds nothing yet.

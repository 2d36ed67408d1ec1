// Helpers shared by the basic settings page tests (tests/page/*_test.cpp).

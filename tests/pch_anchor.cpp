// Holds the tests' precompiled headers; compiles to nothing.

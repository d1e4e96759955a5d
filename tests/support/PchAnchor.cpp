// Compiles the game tests' shared precompiled header; holds no code of its own.

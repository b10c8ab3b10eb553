/*
 * Enters the program through run, which never returns to main.
 */
#include "lib/run.hpp"

int main() { talvero::lib::run(); }

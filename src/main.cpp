#include <cstdio>

int main() {
    std::fprintf(stderr, "Talvero starting\n");
    return 0;
}

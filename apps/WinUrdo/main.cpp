#include <cstdio>

int main() {
    std::printf("WinUrdo 6.10\n");
    return 0;
}

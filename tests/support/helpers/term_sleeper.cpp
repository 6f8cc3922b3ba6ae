// A child process for the process-wait tests: sleeps the milliseconds given
// as its argument (default 120000) and exits with code 7.
#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv)
{
    const long ms = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 120000;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return 7;
}

// A converter that never finishes on its own (it gives up after two minutes),
// for the tests of the bounded converter wait.
#include <chrono>
#include <thread>

int main()
{
    std::this_thread::sleep_for(std::chrono::seconds(120));
    return 0;
}

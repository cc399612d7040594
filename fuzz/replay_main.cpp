// Runs a fuzz target over stored inputs without the fuzzing engine: every
// file named on the command line, and every file below a named folder, in
// name order.  Exits 0 when all of them ran (a fault aborts the program,
// naming the input on stderr first).  An input that runs longer than
// QOR_FUZZ_TIMEOUT seconds (default 60) is a fault too.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

void overTime(int)
{
    static const char message[] = "fuzz fault: the input ran over its time limit\n";
    [[maybe_unused]] const ssize_t written = write(2, message, sizeof message - 1);
    std::abort();
}

}  // namespace

int main(int argc, char** argv)
{
    const char* limitText = std::getenv("QOR_FUZZ_TIMEOUT");
    const int limit = limitText != nullptr && std::atoi(limitText) > 0 ? std::atoi(limitText) : 60;
    std::signal(SIGALRM, overTime);
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        std::error_code error;
        if (fs::is_directory(arg, error)) {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(arg))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        } else if (fs::is_regular_file(arg, error)) {
            inputs.push_back(arg);
        } else {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            return 2;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs\n");
        return 2;
    }
    for (const fs::path& input : inputs) {
        std::ifstream file(input, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::fprintf(stderr, "input %s (%zu bytes)\n", input.c_str(), bytes.size());
        alarm(static_cast<unsigned>(limit));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        alarm(0);
    }
    std::printf("%zu inputs ran\n", inputs.size());
    return 0;
}

// Runs a fuzz target without libFuzzer, so the normal g++ build (and CI) can keep a short run of
// each target in the test suite: every file of the seed corpus first, then seeded random
// mutations of them (byte flips, insertions, deletions, copies, splices) until a number of runs
// or a time budget is used up. The same seed gives the same inputs in the same order.
//
//   fuzz_NAME [--seed N] [--runs N] [--seconds S] [--max-growth N] [--crash-dir DIR] CORPUS_DIR_OR_FILE...
//
// An input that crashes, trips a sanitizer, throws out of the target or hangs (60 s) is written to
// DIR/crash-<run> (default: the working folder) before the process dies, so it can be replayed
// by passing that file alone.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Present when the sanitizer runtime is linked in: called before a sanitizer ends the process.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr unsigned kHangSeconds = 60;

struct Options {
    std::uint64_t seed = 1;
    long runs = 1000000;
    double seconds = 3.0;
    std::size_t maxGrowth = 64;  // a mutant is at most this many bytes longer than its seed
    fs::path crashDir = ".";
    std::vector<fs::path> inputs;
};

// The input being run, kept where the death handlers can reach it.
Bytes current;
char crashFile[4096] = "";

void SaveCurrentInput() {
    const int fd = open(crashFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    for (std::size_t done = 0; done < current.size();) {
        const ssize_t n = write(fd, current.data() + done, current.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    const char note[] = "fuzz: the failing input was written to ";
    (void)!write(2, note, sizeof note - 1);
    (void)!write(2, crashFile, std::strlen(crashFile));
    (void)!write(2, "\n", 1);
}

void OnHang(int) {
    const char note[] = "fuzz: an input ran longer than the hang limit\n";
    (void)!write(2, note, sizeof note - 1);
    SaveCurrentInput();
    _exit(3);
}

// A fatal signal the sanitizers leave alone (an abort from a failed check, or any crash in a build
// without them): the input is saved, then the signal ends the process as it would have.
void OnFatalSignal(int signal) {
    SaveCurrentInput();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void OnTerminate() {
    if (std::exception_ptr e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            std::cerr << "fuzz: uncaught exception: " << x.what() << '\n';
        } catch (...) {
            std::cerr << "fuzz: uncaught exception of unknown type\n";
        }
    }
    std::abort();
}

void InstallDeathHandlers() {
    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback(SaveCurrentInput);
    } else {
        for (int fatal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(fatal, OnFatalSignal);
    }
    std::signal(SIGABRT, OnFatalSignal);
    std::set_terminate(OnTerminate);
    std::signal(SIGALRM, OnHang);
}

Bytes ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Bytes> ReadCorpus(const std::vector<fs::path>& inputs) {
    std::vector<fs::path> files;
    for (const fs::path& p : inputs) {
        if (fs::is_directory(p)) {
            for (const auto& entry : fs::directory_iterator(p))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else {
            files.push_back(p);
        }
    }
    std::sort(files.begin(), files.end());  // the same order on every machine
    std::vector<Bytes> corpus;
    for (const fs::path& f : files) corpus.push_back(ReadFile(f));
    return corpus;
}

void RunOne(const Bytes& input, long run, const fs::path& crashDir) {
    current = input;
    const std::string path = (crashDir / ("crash-" + std::to_string(run))).string();
    std::snprintf(crashFile, sizeof crashFile, "%s", path.c_str());
    alarm(kHangSeconds);
    LLVMFuzzerTestOneInput(current.data(), current.size());
    alarm(0);
}

// One random change of `input`, another corpus entry giving the bytes of a splice.
class Mutator {
public:
    Mutator(std::uint64_t seed, std::size_t maxGrowth) : random_(seed), maxGrowth_(maxGrowth) {}

    Bytes Mutate(const Bytes& seed, const Bytes& other) {
        Bytes out = seed;
        const int changes = 1 + Below(4);
        for (int i = 0; i < changes; ++i) Change(out, other);
        if (out.size() > seed.size() + maxGrowth_) out.resize(seed.size() + maxGrowth_);
        return out;
    }

private:
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    std::uint8_t AnyByte() { return static_cast<std::uint8_t>(Below(256)); }

    // Bytes that matter to the formats the targets read: brackets, quotes, separators, digits.
    std::uint8_t TokenByte() {
        static const char tokens[] = "{}[]()\"\\:,. -+#/0123456789eE\n\t";
        return static_cast<std::uint8_t>(tokens[Below(sizeof tokens - 1)]);
    }

    void Change(Bytes& b, const Bytes& other) {
        switch (Below(6)) {
        case 0:  // flip one bit
            if (!b.empty()) b[Below(b.size())] ^= static_cast<std::uint8_t>(1u << Below(8));
            break;
        case 1:  // overwrite one byte
            if (!b.empty()) b[Below(b.size())] = Below(2) ? AnyByte() : TokenByte();
            break;
        case 2:  // insert a byte
            b.insert(b.begin() + static_cast<long>(Below(b.size() + 1)), Below(2) ? AnyByte() : TokenByte());
            break;
        case 3: {  // delete a short range
            if (b.empty()) break;
            const std::size_t at = Below(b.size());
            const std::size_t n = 1 + Below(std::min<std::size_t>(16, b.size() - at));
            b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
            break;
        }
        case 4: {  // copy a short range of itself elsewhere
            if (b.empty()) break;
            const std::size_t from = Below(b.size());
            const std::size_t n = 1 + Below(std::min<std::size_t>(32, b.size() - from));
            const Bytes piece(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + n));
            b.insert(b.begin() + static_cast<long>(Below(b.size() + 1)), piece.begin(), piece.end());
            break;
        }
        default: {  // splice in a short range of another seed
            if (other.empty()) break;
            const std::size_t from = Below(other.size());
            const std::size_t n = 1 + Below(std::min<std::size_t>(32, other.size() - from));
            b.insert(b.begin() + static_cast<long>(Below(b.size() + 1)), other.begin() + static_cast<long>(from),
                     other.begin() + static_cast<long>(from + n));
            break;
        }
        }
    }

    std::mt19937_64 random_;
    std::size_t maxGrowth_;
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue) o.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--runs" && hasValue) o.runs = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--seconds" && hasValue) o.seconds = std::strtod(argv[++i], nullptr);
        else if (arg == "--max-growth" && hasValue) o.maxGrowth = std::strtoul(argv[++i], nullptr, 10);
        else if (arg == "--crash-dir" && hasValue) o.crashDir = argv[++i];
        else if (arg.starts_with("--")) return false;
        else o.inputs.emplace_back(arg);
    }
    return !o.inputs.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::cerr << "usage: " << argv[0]
                  << " [--seed N] [--runs N] [--seconds S] [--max-growth N] [--crash-dir DIR] CORPUS_DIR_OR_FILE...\n";
        return 2;
    }
    InstallDeathHandlers();
    const std::vector<Bytes> corpus = ReadCorpus(options.inputs);
    if (corpus.empty()) {
        std::cerr << "fuzz: no inputs found\n";
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    long run = 0;
    for (const Bytes& seed : corpus) RunOne(seed, run++, options.crashDir);
    const long seeds = run;

    Mutator mutator(options.seed, options.maxGrowth);
    std::mt19937_64 pick(options.seed + 1);
    const auto budget = std::chrono::duration<double>(options.seconds);
    while (run < options.runs && std::chrono::steady_clock::now() - start < budget) {
        const Bytes& seed = corpus[pick() % corpus.size()];
        const Bytes& other = corpus[pick() % corpus.size()];
        RunOne(mutator.Mutate(seed, other), run++, options.crashDir);
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "fuzz: " << seeds << " seeds and " << run - seeds << " mutants in " << took << " s, seed "
              << options.seed << ", nothing failed\n";
    return 0;
}

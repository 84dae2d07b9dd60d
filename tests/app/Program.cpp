#include "tests/app/Program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <utility>

namespace Engine::Testing {

namespace {
std::vector<std::string> WithAssets(const std::string& assetsDir, std::vector<std::string> args) {
    args.push_back("--assets");
    args.push_back(assetsDir);
    return args;
}
}  // namespace

Program::Program(const std::string& assetsDir, const std::vector<std::string>& extraArgs)
    : Program(WithAssets(assetsDir, extraArgs)) {}

Program::Program(const std::vector<std::string>& extraArgs) {
    // Defaults for a test run; an option the test passes itself takes the default's place.
    std::vector<std::string> args = {SC_PROGRAM, "--automation"};
    const std::pair<const char*, std::string> defaults[] = {
        {"--seed", "1"}, {"--prefs", ":memory:"}, {"--assets", std::string(SC_TEST_DATA_DIR) + "/ui"}};
    for (const auto& [option, value] : defaults)
        if (std::find(extraArgs.begin(), extraArgs.end(), option) == extraArgs.end()) {
            args.push_back(option);
            args.push_back(value);
        }
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
    signal(SIGPIPE, SIG_IGN);
    _pid = fork();
    if (_pid < 0) throw std::runtime_error("fork failed");
    if (_pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        const int err = open("/dev/null", O_WRONLY);
        if (err >= 0) dup2(err, 2);
        close(toChild[1]);
        close(fromChild[0]);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", locale.c_str(), 1);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    _in = toChild[1];
    _out = fromChild[0];
}

Program::~Program() {
    if (_pid > 0) {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
    if (_in >= 0) close(_in);
    if (_out >= 0) close(_out);
}

std::string Program::ReadLine() {
    for (;;) {
        if (auto nl = _buffer.find('\n'); nl != std::string::npos) {
            std::string line = _buffer.substr(0, nl);
            _buffer.erase(0, nl + 1);
            return line;
        }
        pollfd p{_out, POLLIN, 0};
        const int ready = poll(&p, 1, 20000);
        if (ready <= 0) throw std::runtime_error("the program gave no answer in 20 s");
        char buf[4096];
        const ssize_t n = read(_out, buf, sizeof buf);
        if (n <= 0) throw std::runtime_error("the program closed its output (did it crash?)");
        _buffer.append(buf, static_cast<std::size_t>(n));
    }
}

nlohmann::json Program::Ask(const std::string& line) {
    const std::string out = line + "\n";
    if (write(_in, out.data(), out.size()) != static_cast<ssize_t>(out.size()))
        throw std::runtime_error("the program stopped reading its input");
    return nlohmann::json::parse(ReadLine());
}

void Program::Kill() {
    if (_pid <= 0) return;
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
    _pid = -1;
}

int Program::Finish() {
    close(_in);
    _in = -1;
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace Engine::Testing

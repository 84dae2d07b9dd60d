#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine::Testing {

// The real program as a child process under automation: requests in on its standard input,
// answers read from its standard output. Its log goes to a file of its own.
class Program {
public:
    explicit Program(const std::vector<std::string>& extraArgs = {});
    // The same on another folder of scenes: the game's own assets, say.
    Program(const std::string& assetsDir, const std::vector<std::string>& extraArgs);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Sends one line and returns the answer line, parsed. Fails the test on a timeout.
    nlohmann::json Ask(const std::string& line);
    nlohmann::json Ask(const char* line) { return Ask(std::string(line)); }
    nlohmann::json AskJson(const nlohmann::json& request) { return Ask(request.dump()); }
    // The locale the program runs in, whatever the machine's: a first start speaks its language,
    // so tests speak English unless one sets another before starting the program.
    static inline std::string locale = "C.UTF-8";

    // Closes its input and returns its exit status.
    int Finish();
    // Ends it at once with SIGKILL, as a crash or the system would: nothing more is written.
    void Kill();

private:
    std::string ReadLine();
    int _pid = -1;
    int _in = -1, _out = -1;
    std::string _buffer;
};

}  // namespace Engine::Testing

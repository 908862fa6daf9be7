// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

// Upgrader3: puts the files of a downloaded release in place once the program has ended,
// then starts the program again.
//
//   Upgrader3 [--pid=PID] [--lock-fd=FD] [--timeout=SECONDS] [--no-restart] PROGRAM
//             +PARAMSMETHOD [FILE.uTMP...]
//
// PROGRAM       full path of the program's executable; the files lie in its folder.
// +PARAMSMETHOD "+", the parameter to restart the program with, and one method digit:
//               0 the files replace the program's files; 1 one of them (the first ending in
//               .exe, .sh or .run) is a setup program, run and then removed.
//               "+/afterupgrade0" restarts with "/afterupgrade" after a self-upgrade.
// FILE.uTMP     downloaded files in the program's folder; each replaces the file of its name
//               without ".uTMP". Without any, every *.uTMP file in the folder is taken.
// --pid         wait until this process (the program) has ended; without it, wait until
//               PROGRAM can be opened for writing.
// --lock-fd     an inherited descriptor of the program folder's upgrade lock: kept open while
//               the files are replaced, so that no start of the program sweeps them away.
// --timeout     give up waiting after this many seconds (default 600): nothing is replaced.
// --no-restart  replace (and run a setup program) but do not start the program: the
//               command-line tool waits for the replacement instead.
//
// Exit codes: 0 done (the program was started, or with --no-restart every file replaced),
// 1 a failure, 2 wrong usage.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::string_view suffix = ".uTMP";

struct Options
{
    long pid = 0;
    double timeoutSeconds = 600;
    std::string program;
    std::string restartParam;
    char method = '0';
    bool restart = true;
    std::vector<std::string> files;
};

bool endsWith(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool endsWithNoCase(std::string s, std::string_view tail)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return endsWith(s, tail);
}

std::string dirOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

void complain(const std::string& what)
{
    std::fprintf(stderr, "Upgrader3: %s\n", what.c_str());
}

std::optional<Options> parse(int argc, char** argv)
{
    Options o;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a.rfind("--pid=", 0) == 0) {
            o.pid = std::strtol(argv[i] + 6, nullptr, 10);
        } else if (a.rfind("--timeout=", 0) == 0) {
            o.timeoutSeconds = std::strtod(argv[i] + 10, nullptr);
        } else if (a.rfind("--lock-fd=", 0) == 0) {
            // The program's upgrade lock, held while the files are replaced and closed for
            // whatever is started afterwards.
            const int fd = int(std::strtol(argv[i] + 10, nullptr, 10));
            if (fd > 2)
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        } else if (a == "--no-restart") {
            o.restart = false;
        } else if (a == "--") {
            ++i;
            break;
        } else if (a.rfind("--", 0) == 0) {
            return std::nullopt;
        } else {
            break;
        }
    }
    if (argc - i < 2)
        return std::nullopt;
    o.program = argv[i++];
    const std::string tail = argv[i++];
    if (o.program.empty() || o.program[0] != '/' || tail.size() < 2 || tail[0] != '+')
        return std::nullopt;
    o.restartParam = tail.substr(1, tail.size() - 2);
    o.method = tail.back();
    for (; i < argc; ++i)
        o.files.emplace_back(argv[i]);
    return o;
}

bool processGone(long pid)
{
    if (::kill(pid_t(pid), 0) != 0)
        return errno == ESRCH;
    // An ended process whose parent has not collected it yet counts as gone.
    const std::string statPath = "/proc/" + std::to_string(pid) + "/stat";
    if (FILE* f = std::fopen(statPath.c_str(), "r")) {
        char buf[512] = {};
        const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        const char* close = std::strrchr(buf, ')');
        return n > 0 && close && close[1] == ' ' && close[2] == 'Z';
    }
    return true;
}

bool programWritable(const std::string& program)
{
    // A running executable cannot be opened for writing (ETXTBSY).
    const int fd = ::open(program.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno != ETXTBSY;
}

bool waitForProgram(const Options& o)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(long(o.timeoutSeconds * 1000));
    // Other instances may still run the program: rename() does not disturb them, so with
    // a pid only that process is waited for.
    while (!(o.pid > 0 ? processGone(o.pid) : programWritable(o.program))) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::vector<std::string> downloadsIn(const std::string& dir)
{
    std::vector<std::string> files;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > suffix.size() && endsWith(name, suffix))
                files.push_back(dir + "/" + name);
        }
        ::closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool isSetupProgram(const std::string& path)
{
    return endsWithNoCase(path, ".exe") || endsWithNoCase(path, ".sh") ||
           endsWithNoCase(path, ".run");
}

// Moves one download over its target. rename() swaps the name in one step, so the target
// is always either the old or the new file.
bool replace(const std::string& download, const std::string& target, mode_t fallbackMode)
{
    struct stat old = {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)
                            ? (old.st_mode & 07777)
                            : fallbackMode;
    if (::chmod(download.c_str(), mode) != 0)
        complain("cannot set the mode of " + download + ": " + std::strerror(errno));
    if (::rename(download.c_str(), target.c_str()) != 0) {
        complain("cannot replace " + target + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

std::vector<char*> argvFor(const std::string& program, const std::string& param)
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    if (!param.empty())
        argv.push_back(const_cast<char*>(param.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Runs the setup program and waits for it.
void runSetup(const std::string& setup, const std::string& param)
{
    std::vector<char*> argv = argvFor(setup, param);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(setup.c_str(), argv.data());
        _exit(127);
    }
    if (child < 0) {
        complain("cannot start " + setup + ": " + std::strerror(errno));
        return;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> parsed = parse(argc, argv);
    if (!parsed) {
        std::fprintf(
            stderr,
            "usage: Upgrader3 [--pid=PID] [--lock-fd=FD] [--timeout=SECONDS] [--no-restart] "
            "PROGRAM +PARAMSMETHOD [FILE.uTMP...]\n");
        return 2;
    }
    const Options& o = *parsed;
    const std::string dir = dirOf(o.program);

    if (!waitForProgram(o)) {
        complain("the program is still running; nothing was replaced");
        return 1;
    }

    const std::vector<std::string> files = o.files.empty() ? downloadsIn(dir) : o.files;
    std::string setup;
    bool allReplaced = true;
    for (const std::string& file : files) {
        // Only downloads lying in the program's own folder are taken.
        if (dirOf(file) != dir || !endsWith(file, suffix) ||
            file.size() <= dir.size() + 1 + suffix.size()) {
            complain("not a download of this program: " + file);
            allReplaced = false;
            continue;
        }
        const std::string target = file.substr(0, file.size() - suffix.size());
        const bool isSetup = o.method == '1' && setup.empty() && isSetupProgram(target);
        const bool replaced = replace(file, target, isSetup ? 0700 : 0644);
        allReplaced = allReplaced && replaced;
        if (replaced && isSetup)
            setup = target;
    }

    if (!setup.empty()) {
        runSetup(setup, o.restartParam);
        ::unlink(setup.c_str());
    }
    if (!o.restart)
        return allReplaced ? 0 : 1;

    std::vector<char*> programArgv = argvFor(o.program, o.restartParam);
    if (::chdir(dir.c_str()) != 0)
        complain("cannot enter " + dir);
    ::execv(o.program.c_str(), programArgv.data());
    complain("cannot start " + o.program + ": " + std::strerror(errno));
    return 1;
}

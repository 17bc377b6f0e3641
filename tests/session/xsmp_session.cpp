// A minimal X session manager (XSMP over ICE, through libSM) that runs one program as its only
// client and ends the session in one of three ways, then checks how often the program wrote
// its settings file:
//   logoff        a log-off: SaveYourself (global and local, shutdown, no interaction), then
//                 Die. The file must be written once while saving, and not again at Die.
//   sigterm       the program gets SIGTERM: written once.
//   lose-display  the X server (process id after the colon) is killed: written once.
// Usage: xsmp_session <mode>[:<X server pid>] <Morv.ini> <program>
// The program's folder must not hold other writers of <Morv.ini>. Exit status 0 when every
// check passed.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Session {
    std::vector<IceListenObj> listeners;
    IceConn ice = nullptr;
    SmsConn client = nullptr;
    bool registered = false;
    int savesDone = 0;
    bool lastSaveSucceeded = false;
    bool closed = false;
};
Session session;

pid_t child = -1;
int childStatus = 0;
bool childEnded = false;

int failures = 0;
void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok)
        ++failures;
}

Bool AcceptAnyHost(char*) {
    return True;
}
void IgnoreIoError(IceConn) {}

Status RegisterClient(SmsConn conn, SmPointer, char* previousId) {
    char* id = previousId ? previousId : SmsGenerateClientID(conn);
    SmsRegisterClientReply(conn, id);
    std::free(id);
    session.registered = true;
    // A new client's first checkpoint, as the protocol asks.
    SmsSaveYourself(conn, SmSaveLocal, False, SmInteractStyleNone, False);
    return 1;
}
void InteractRequest(SmsConn conn, SmPointer, int) {
    SmsInteract(conn);
}
void InteractDone(SmsConn, SmPointer, Bool) {}
void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void SaveYourselfPhase2Request(SmsConn conn, SmPointer) {
    SmsSaveYourselfPhase2(conn);
}
void SaveYourselfDone(SmsConn, SmPointer, Bool success) {
    ++session.savesDone;
    session.lastSaveSucceeded = success;
}
void CloseConnection(SmsConn conn, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    SmsCleanUp(conn);
    session.client = nullptr;
    session.closed = true;
}
void SetProperties(SmsConn, SmPointer, int count, SmProp** properties) {
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}
void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}
void GetProperties(SmsConn conn, SmPointer) {
    SmsReturnProperties(conn, 0, nullptr);
}

Status NewClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    session.client = conn;
    std::memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = RegisterClient;
    callbacks->interact_request.callback = InteractRequest;
    callbacks->interact_done.callback = InteractDone;
    callbacks->save_yourself_request.callback = SaveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = SaveYourselfDone;
    callbacks->close_connection.callback = CloseConnection;
    callbacks->set_properties.callback = SetProperties;
    callbacks->delete_properties.callback = DeleteProperties;
    callbacks->get_properties.callback = GetProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    return 1;
}

// Handles ICE traffic and watches the child for up to `seconds`, until `done` holds.
bool RunUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (!childEnded && ::waitpid(child, &childStatus, WNOHANG) == child)
            childEnded = true;
        std::vector<pollfd> fds;
        for (IceListenObj listener : session.listeners)
            fds.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
        if (session.ice)
            fds.push_back({IceConnectionNumber(session.ice), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 50) <= 0)
            continue;
        for (std::size_t i = 0; i < session.listeners.size(); ++i) {
            if (!(fds[i].revents & POLLIN) || session.ice)
                continue;
            IceAcceptStatus status;
            session.ice = IceAcceptConnection(session.listeners[i], &status);
            while (session.ice && IceConnectionStatus(session.ice) == IceConnectPending)
                IceProcessMessages(session.ice, nullptr, nullptr);
            // A connection that failed on the way leaves room for the client's next attempt.
            if (session.ice && IceConnectionStatus(session.ice) != IceConnectAccepted) {
                IceSetShutdownNegotiation(session.ice, False);
                IceCloseConnection(session.ice);
                session.ice = nullptr;
            }
        }
        if (session.ice && fds.size() > session.listeners.size() && fds.back().revents) {
            if (IceProcessMessages(session.ice, nullptr, nullptr) != IceProcessMessagesSuccess) {
                IceSetShutdownNegotiation(session.ice, False);
                IceCloseConnection(session.ice);
                session.ice = nullptr;
                session.client = nullptr;
                session.closed = true;
            }
        }
    }
    return true;
}

// Counts the completed writes of the settings file: each entry's write replaces the file
// through a rename.
class FileWrites {
public:
    explicit FileWrites(const std::filesystem::path& file) : name_(file.filename()) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ::inotify_add_watch(fd_, file.parent_path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    int Take() {
        alignas(inotify_event) char buffer[64 * 1024];
        int count = 0;
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0)
                return count;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len && name_ == event->name)
                    ++count;
                at += sizeof(inotify_event) + event->len;
            }
        }
    }

private:
    std::string name_;
    int fd_;
};

// Never leaves the program behind: it would hold the test's output open.
void EndChild() {
    if (!childEnded) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &childStatus, 0);
        childEnded = true;
    }
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s logoff|sigterm|lose-display:<pid> <Morv.ini> <program>\n",
                     argv[0]);
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string mode = argv[1];
    const std::filesystem::path ini = argv[2];
    // Entries the program has not written yet, and a value it must keep.
    const std::string seed = "[Symb]\nValue=37\n";
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << seed;
    // Every entry's write replaces the file once; a save writes all 16 entries.
    constexpr int kWritesPerSave = 16;

    char error[256] = "";
    IceSetIOErrorHandler(IgnoreIoError);
    if (!SmsInitialize("morv-test", "1.0", NewClient, nullptr, AcceptAnyHost, sizeof error,
                       error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 2;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 2;
    }
    for (int i = 0; i < count; ++i) {
        IceSetHostBasedAuthProc(listeners[i], AcceptAnyHost);
        session.listeners.push_back(listeners[i]);
    }
    char* address = IceComposeNetworkIdList(count, listeners);
    ::setenv("SESSION_MANAGER", address, 1);
    std::free(address);

    FileWrites writes(ini);
    child = ::fork();
    if (child == 0) {
        ::execl(argv[3], argv[3], static_cast<char*>(nullptr));
        std::perror("exec");
        std::_Exit(127);
    }
    // The first checkpoint is answered from the program's event loop, so the window is up.
    const bool started = RunUntil([] { return session.savesDone >= 1; }, 60);
    Check(started,
          "the program registered with the session manager and answered its first checkpoint");
    if (!started) {
        EndChild();
        return 1;
    }
    Check(writes.Take() == 0, "nothing written while the program runs");

    if (mode == "logoff") {
        SmsSaveYourself(session.client, SmSaveBoth, True, SmInteractStyleNone, False);
        Check(RunUntil([] { return session.savesDone >= 2 || !session.client; }, 30) &&
                  session.client && session.lastSaveSucceeded,
              "the program saved for the log-off");
        if (!session.client) {
            EndChild();
            return 1;
        }
        const int written = writes.Take();
        Check(written == kWritesPerSave, "settings written once when the session manager asked (" +
                                             std::to_string(written) + " entry writes)");
        const std::string text = ReadFile(ini);
        Check(
            text.find("Value=37") != std::string::npos && text.find("[Razd]") != std::string::npos,
            "the file holds every entry, and the stored value");
        SmsDie(session.client);
    } else if (mode == "sigterm") {
        ::kill(child, SIGTERM);
    } else if (mode.rfind("lose-display:", 0) == 0) {
        ::kill(std::atoi(mode.c_str() + std::strlen("lose-display:")), SIGTERM);
    } else {
        std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
        EndChild();
        return 2;
    }

    Check(RunUntil([] { return childEnded; }, 30), "the program ended");
    EndChild();
    Check(WIFEXITED(childStatus), "the program exited by itself, not by a signal");
    const int written = writes.Take();
    const int expected = mode == "logoff" ? 0 : kWritesPerSave;
    Check(written == expected, "settings written " + std::string(expected ? "once" : "no more") +
                                   " on the way out (" + std::to_string(written) +
                                   " entry writes)");
    const std::string text = ReadFile(ini);
    Check(text.find("Value=37") != std::string::npos && text.find("[Razd]") != std::string::npos,
          "the file holds every entry, and the stored value");
    return failures == 0 ? 0 : 1;
}

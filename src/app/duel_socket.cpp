// The hosted game's socket: its folder, checked to be the player's alone,
// the listening socket and the connection to it.
#include "app/duel_socket.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zem {

namespace {

// Reads errno when called, so it has to come straight after the failed call: anything in between,
// such as a close, may change errno and with it the reason given.
std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky: a
// folder's 040755 comes out as "0755".
std::string octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

sockaddr_un socketAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path's closing zero must fit too, hence >= and the size() + 1 copied below: with Linux's
    // 108 bytes, 107 characters pass and 108 are refused.
    if (path.size() >= sizeof address.sun_path) {
        throw DuelSetupError("the socket's path is too long for a socket: " + path);
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

std::string socketPath(const std::string& folder, std::string_view name) { return folder + "/" + std::string(name); }

// The folder must be this player's alone: a folder (not a link to one),
// owned by the player, that nobody else may enter or write.
void checkPrivateFolder(const std::string& folder) {
    struct stat seen {};
    // lstat looks at a link itself, so a link to a folder fails the S_ISDIR test below; stat would
    // have followed it.
    if (::lstat(folder.c_str(), &seen) != 0) throw DuelSetupError(systemError("cannot look at " + folder));
    if (!S_ISDIR(seen.st_mode)) throw DuelSetupError(folder + " is not a folder");
    if (seen.st_uid != ::geteuid()) throw DuelSetupError(folder + " belongs to another user");
    // Any bit for group or others refuses the folder, reading included: 0750 & 077 leaves 050,
    // while 0700 leaves 0.
    if ((seen.st_mode & 077) != 0) {
        throw DuelSetupError(folder + " may be entered by others (mode " + octal(seen.st_mode) + ", 0700 expected)");
    }
}

int newSocket() {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0) throw DuelSetupError(systemError("cannot make a socket"));
    return descriptor;
}

// Whether a game answers at the path (a socket left behind answers nothing).
bool someoneListens(const std::string& path) {
    const int probe = newSocket();
    const sockaddr_un address = socketAddress(path);
    // The connection succeeds as soon as it is queued, before the host accepts it, so a running
    // host sees a guest that leaves without a word.
    const bool answered = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return answered;
}

}  // namespace

std::string duelNameProblem(std::string_view name) {
    if (name.empty()) return "the game's name is empty";
    if (name.size() > kLongestDuelName) return "the game's name is longer than 32 characters";
    // This also rules out "." and "..", which name folders; the test for an empty name above makes
    // name[0] a real character.
    if (name[0] == '.') return "the game's name may not start with '.'";
    for (char c : name) {
        // '/' is not among these, so a name that passes stays one file directly inside the folder.
        const bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '_' || c == '-';
        if (!fits) return "the game's name holds letters, digits, '.', '_' and '-' only";
    }
    return {};
}

std::string duelFolder(const std::optional<std::string>& runtimeFolder, unsigned userId) {
    // Only an absolute runtime folder counts, as the desktop rules have it.
    if (runtimeFolder && !runtimeFolder->empty() && (*runtimeFolder)[0] == '/') return *runtimeFolder + "/zem";
    // Reached for an unset, empty or relative runtime folder; the user id keeps players apart in
    // the shared /tmp, as in /tmp/zem-1000.
    return "/tmp/zem-" + std::to_string(userId);
}

std::string duelFolderHere() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return duelFolder(runtime ? std::optional<std::string>(runtime) : std::nullopt, ::geteuid());
}

void prepareDuelFolder(const std::string& folder) {
    // A folder that is there already is no failure here: the check below decides whether it will
    // do.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw DuelSetupError(systemError("cannot make the folder " + folder));
    }
    checkPrivateFolder(folder);
}

int listenForGuests(const std::string& folder, std::string_view name) {
    prepareDuelFolder(folder);
    const std::string path = socketPath(folder, name);
    struct stat seen {};
    if (::lstat(path.c_str(), &seen) == 0) {
        // Anything but a socket is left alone, so the unlink below cannot take away a player's
        // file.
        if (!S_ISSOCK(seen.st_mode)) throw DuelSetupError(path + " is there and is no socket");
        if (someoneListens(path)) {
            throw DuelSetupError("a game named '" + std::string(name) + "' is hosted already (" + path + ")");
        }
        ::unlink(path.c_str());  // left by a host that has gone
    }
    const int descriptor = newSocket();
    const sockaddr_un address = socketAddress(path);
    // Made 0600 from the start: nobody else can connect even for a moment.
    const mode_t before = ::umask(077);
    // bind makes the socket's file, and fails if one is there, which is why a stale one is removed
    // first. The umask belongs to the whole process, so it is changed around this call alone;
    // putting it back leaves errno as bind set it.
    const int bound = ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(before);
    // Each step runs when the one before succeeded, so errno below belongs to the step that
    // failed.
    if (bound != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(descriptor, 8) != 0) {
        const std::string problem = systemError("cannot open the socket " + path);
        ::close(descriptor);
        throw DuelSetupError(problem);
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
    return descriptor;
}

int connectToHost(const std::string& folder, std::string_view name) {
    const std::string path = socketPath(folder, name);
    struct stat seen {};
    // Both calls fill the same struct in order, so from here on `seen` describes the socket and
    // not the folder.
    if (::lstat(folder.c_str(), &seen) != 0 || ::lstat(path.c_str(), &seen) != 0) {
        throw DuelSetupError("no game named '" + std::string(name) + "' is hosted here (no socket " + path + ")");
    }
    checkPrivateFolder(folder);
    if (!S_ISSOCK(seen.st_mode) || seen.st_uid != ::geteuid()) {
        throw DuelSetupError(path + " is not a game's socket of this player's");
    }
    const int descriptor = newSocket();
    const sockaddr_un address = socketAddress(path);
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Refused means a socket file with no listener behind it; ENOENT means the file went away
        // after the lstat above.
        const bool gone = errno == ECONNREFUSED || errno == ENOENT;
        const std::string problem = gone ? "the game named '" + std::string(name) + "' has ended"
                                         : systemError("cannot reach the game at " + path);
        ::close(descriptor);
        throw DuelSetupError(problem);
    }
    // The file's owner was checked above; this asks the kernel about the process at the other end.
    if (!peerIsThisPlayer(descriptor)) {
        ::close(descriptor);
        throw DuelSetupError("the game at " + path + " is run by another user");
    }
    return descriptor;
}

// The kernel supplies the user id, not the peer's messages, so it can be asked before any byte is
// read. A failed query counts as another user.
bool peerIsThisPlayer(int descriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
    return peer.uid == ::geteuid();
}

}  // namespace zem

// The stand-in for the maker's REST server, for local use and tests.
#include "server/AllocationReserve.h"
#include "server/ServerApp.h"
#include "server/ServerHeap.h"

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

void usage() {
    std::cerr << "Usage: quorvane-server [--host 127.0.0.1] [--port 8080] [--db server.db] [--test-mode]\n"
                 "                       [--page-size N] [--token-days N] [--max-push-bytes N]\n"
                 "  --port 0 picks a free port and prints it.\n"
                 "  --token-days N: sign-in tokens stay valid for N days (30 when not given).\n"
                 "  --max-push-bytes N: the largest push body read (64 MB when not given; the\n"
                 "    machines cut their pages below 64 MB, so a smaller limit refuses some of them).\n";
}

bool parseInt(const std::string& text, int& out) {
    try {
        std::size_t used = 0;
        out = std::stoi(text, &used);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

// There is no mail service here: reset codes are written to a file only the server's user can read.
void writeOtpMail(const std::string& outbox, const std::string& email, const std::string& otp) {
    const mode_t old = umask(077);
    std::ofstream out(outbox, std::ios::app);
    umask(old);
    out << "To: " << email << "\nYour password reset code is " << otp << "\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    qv::ServerHeap::apply();
    qv::AllocationReserve::install();
    qv::ServerAppOptions options;
    options.port = 8080;
    options.store.dbPath = "quorvane-server.db";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--test-mode") {
            options.store.testMode = true;
        } else if (arg == "--host" && hasValue) {
            options.host = argv[++i];
        } else if (arg == "--db" && hasValue) {
            options.store.dbPath = argv[++i];
        } else if (arg == "--port" && hasValue) {
            if (!parseInt(argv[++i], options.port) || options.port < 0 || options.port > 65535) return usage(), 2;
        } else if (arg == "--page-size" && hasValue) {
            if (!parseInt(argv[++i], options.store.pullPageSize) || options.store.pullPageSize < 1) return usage(), 2;
        } else if (arg == "--max-push-bytes" && hasValue) {
            int bytes = 0;
            if (!parseInt(argv[++i], bytes) || bytes < 1024) return usage(), 2;
            options.maxPushBodyBytes = static_cast<std::size_t>(bytes);
        } else if (arg == "--token-days" && hasValue) {
            int days = 0;
            if (!parseInt(argv[++i], days) || days < 1) return usage(), 2;
            options.store.tokenLifetimeMs = static_cast<std::int64_t>(days) * 24 * 60 * 60 * 1000;
        } else {
            usage();
            return 2;
        }
    }
    const std::string outbox = options.store.dbPath + ".mail";
    options.store.sendOtp = [outbox](const std::string& email, const std::string& otp) {
        writeOtpMail(outbox, email, otp);
    };
    // Blocked before any thread starts, so every thread inherits the mask and the signals wait
    // for the one below: a stop closes the database, copying its log back into the file, where an
    // ending by the signal itself left everything in the log beside it.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        qv::ServerApp app(options);
        const int port = app.start();
        std::cout << "Listening on " << options.host << ":" << port << std::endl;
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // Takes no more calls and lets the running ones finish; the database closes with the app.
        app.stop();
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
        return 1;
    }
    return EXIT_SUCCESS;
}

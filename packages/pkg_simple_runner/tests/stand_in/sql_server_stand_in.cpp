// Stands in for the SQL socket server under its runtime, run as `mono <server> <port>`:
// listens on the port until it is told to end, or reports a taken port the way the real
// server does and waits to be stopped. Tests set STANDIN_SQL_PORT to listen elsewhere
// than the fixed port (so parallel tests do not meet), and STANDIN_SQL_RECORD to a file
// that receives the arguments.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (const char* record = std::getenv("STANDIN_SQL_RECORD")) {
        if (FILE* out = std::fopen(record, "w")) {
            for (int i = 1; i < argc; ++i) std::fprintf(out, i > 1 ? " %s" : "%s", argv[i]);
            std::fprintf(out, "\n");
            std::fclose(out);
        }
    }
    const char* portText = std::getenv("STANDIN_SQL_PORT");
    if (!portText) portText = argc > 2 ? argv[2] : "0";
    const int socketId = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::atoi(portText)));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socketId < 0 ||
        ::bind(socketId, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socketId, 4) != 0) {
        std::printf(
            "Unhandled Exception:\nSystem.Net.Sockets.SocketException (0x80004005): Address "
            "already in use\n");
        std::fflush(stdout);
        ::pause();
        return 1;
    }
    std::printf("listening on %s\n", portText);
    std::fflush(stdout);
    while (true) {
        const int client = ::accept(socketId, nullptr, nullptr);
        if (client >= 0) ::close(client);
    }
}

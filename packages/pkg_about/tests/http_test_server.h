/*
 * Gathers each connection's bytes until a whole request is there, then records it, asks the
 * handler and sends the reply at once, later or not at all. Everything runs on signals, so a test
 * must keep its event loop turning while it waits. Each connection carries one request and is
 * closed by the answer.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

// A small HTTP/1.1 server on loopback for one test: it answers each request from a handler
// and keeps the request lines ("GET /path") in arrival order.
class HttpTestServer : public QObject {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        int delayMs = 0;
        bool hang = false;  // never answer
    };
    using Handler = std::function<Reply(const QByteArray& method, const QByteArray& path)>;

    explicit HttpTestServer(Handler handler) : handler_(std::move(handler)) {
        // Port 0 lets the system pick a free one, which baseUrl() reads back; after close() that
        // port is no longer known.
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    QString baseUrl() const { return QString("http://127.0.0.1:%1").arg(server_.serverPort()); }
    const QList<QByteArray>& requests() const { return requests_; }
    void close() { server_.close(); }

private:
    void read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        // A request may arrive in pieces; the buffer keeps them for the next readyRead.
        if (headerEnd < 0) return;
        const QByteArray head = buffer.left(headerEnd);
        int length = 0;
        for (const QByteArray& line : head.split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toInt();
        }
        // The 4 is the length of the blank line that ends the headers: a header end at 100 with a
        // body of 20 needs 124 bytes.
        if (buffer.size() < headerEnd + 4 + length) return;
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        const QByteArray method = requestLine.value(0), path = requestLine.value(1);
        buffers_.remove(socket);
        // Recorded before the answer, so tests can see a request whose reply is delayed or never
        // sent.
        requests_.append(method + " " + path);
        const Reply reply = handler_(method, path);
        if (reply.hang) return;
        auto send = [socket, reply] {
            QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Answer\r\n";
            if (reply.status != 204) {
                out += "Content-Type: application/json\r\nContent-Length: " +
                       QByteArray::number(reply.body.size()) + "\r\n";
            }
            out += "Connection: close\r\n\r\n";
            if (reply.status != 204) out += reply.body;
            socket->write(out);
            socket->disconnectFromHost();
        };
        if (reply.delayMs > 0) {
            // The socket is the timer's context, so a late reply is dropped if the socket is
            // destroyed first.
            QTimer::singleShot(reply.delayMs, socket, send);
        } else {
            send();
        }
    }

    Handler handler_;
    QTcpServer server_;
    QMap<QTcpSocket*, QByteArray> buffers_;
    QList<QByteArray> requests_;
};

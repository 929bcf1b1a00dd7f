/*
 * Listens on a port picked by the system. For each connection it waits for a chunk containing the
 * blank line that ends a request head, counts the request, then writes one reply built from
 * status, contentType and body and closes. url() puts the chosen port into the address. Fields may
 * change between requests, because each reply reads them only when it is sent.
 */
#pragma once
// A one-answer-per-connection HTTP server on 127.0.0.1 for fetch tests. Each request gets the
// configured answer; `silent` accepts connections and never answers.
#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

class TestHttpServer : public QTcpServer {
public:
    QByteArray contentType = "image/jpeg";
    QByteArray body;
    int status = 200;
    bool silent = false;
    int requests = 0;

    TestHttpServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    // requests is counted even when silent, so a test can tell that a request
                    // arrived but got no answer.
                    ++requests;
                    if (silent)
                        return;
                    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + " X\r\n";
                    answer += "Content-Type: " + contentType + "\r\n";
                    answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
                    // Connection: close together with the disconnect means each connection serves
                    // one request. The socket deletes itself once disconnected.
                    answer += "Connection: close\r\n\r\n" + body;
                    socket->write(answer);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url(const QString &path = "/picture") const
    {
        return QString("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }
};

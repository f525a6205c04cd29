// A blocking HTTP client on loopback for the exporter's in-process tests (the server
// alone, and the tool on the shared board): connect, send bytes, read one
// whole response (by its Content-Length) or learn that the server closed the connection.
// Every wait is bounded, and a failure says what was seen.
#pragma once
#include <winsock2.h>
#include <cstdint>
#include <string>

struct TestResponse {
    int status = 0;  // 0: no whole response came
    std::string head;
    std::string body;
    std::string Field(const std::string& name) const;  // the value of a header field, or ""
};

class TestClient {
public:
    // from: the loopback address the connection comes from (host byte order); 0: any.
    explicit TestClient(std::uint16_t port, unsigned timeoutMs = 20000, std::uint32_t from = 0);
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    bool Connected() const { return m_connected; }
    bool Send(const std::string& bytes);
    // The next whole response; status 0 when the connection ended or the wait ran out first.
    TestResponse Receive(bool headRequest = false);
    // Whether the server closed the connection (a read gives the end of the stream or a
    // reset) within the wait, with nothing more sent first.
    bool ClosedByServer();
    // A request for the path, HTTP/1.1 on a kept connection.
    static std::string Get(const std::string& path, const char* method = "GET");

private:
    bool Fill();  // reads more into m_buffer; false at the end of the stream or on error
    SOCKET m_socket;
    bool m_connected = false;
    std::string m_buffer;
};

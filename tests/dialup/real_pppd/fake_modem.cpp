// kavelin-fake-modem: a Hayes modem and the far end of the call, for pppd's pty option.
// It answers AT commands with OK and a dial with CONNECT, then answers PPP as the
// provider would (LCP, IPCP, echoes, terminate) until pppd ends the call or, with
// --hangup-after SECONDS, until it drops the line itself.
#include "hdlc_frames.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

// PPP protocol numbers, LCP first and then IPCP, which are the only two protocols the provider
// negotiates.
constexpr std::uint16_t kLcp = 0xC021;
constexpr std::uint16_t kIpcp = 0x8021;
// Codes shared by the LCP and IPCP packets that the provider answers or sends.
enum Code : unsigned char {
    ConfigureRequest = 1, ConfigureAck = 2, ConfigureNak = 3, ConfigureReject = 4,
    TerminateRequest = 5, TerminateAck = 6, ProtocolReject = 8, EchoRequest = 9, EchoReply = 10
};
constexpr unsigned char kIpAddressOption = 3;
constexpr unsigned char kIpCompressionOption = 2;
// The four raw bytes the provider offers as its own address in its IPCP request.
const std::string kProviderAddress("\x0A\x40\x40\x01", 4); // 10.64.64.1

// Writes go to the pty that pppd reads. A failed or zero-length write means pppd has gone, so the
// process simply ends.
void writeAll(const std::string &bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t wrote = write(STDOUT_FILENO, bytes.data() + sent, bytes.size() - sent);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            std::exit(0);
        sent += static_cast<std::size_t>(wrote);
    }
}

// The length field counts code, id and the length field itself plus the data; for example, 6 bytes
// of options give a length of 10.
void sendPacket(std::uint16_t protocol, unsigned char code, unsigned char id, const std::string &data)
{
    const std::size_t length = data.size() + 4;
    std::string packet;
    packet.push_back(static_cast<char>(protocol >> 8));
    packet.push_back(static_cast<char>(protocol & 0xFF));
    packet.push_back(static_cast<char>(code));
    packet.push_back(static_cast<char>(id));
    packet.push_back(static_cast<char>(length >> 8));
    packet.push_back(static_cast<char>(length & 0xFF));
    writeAll(EncodeFrame(packet + data));
}

class Provider
{
public:
    // received holds the unescaped bytes between two flags. Frames with a bad check sequence, or
    // shorter than the protocol field plus the 4-byte header, are ignored.
    void receive(const std::string &received)
    {
        const std::optional<std::string> packet = DecodeFrame(received);
        if (!packet || packet->size() < 6)
            return;
        const std::string &frame = *packet;
        const auto protocol = static_cast<std::uint16_t>((static_cast<unsigned char>(frame[0]) << 8)
                                                         | static_cast<unsigned char>(frame[1]));
        const auto code = static_cast<unsigned char>(frame[2]);
        const auto id = static_cast<unsigned char>(frame[3]);
        const std::string data = frame.substr(6);
        if (protocol == kLcp)
            lcp(code, id, data);
        else if (protocol == kIpcp)
            ipcp(code, id, data);
        else if (protocol >= 0x8000 || protocol == 0xC223 || protocol == 0xC023)
            sendPacket(kLcp, ProtocolReject, ++m_id, frame);
    }

private:
    void lcp(unsigned char code, unsigned char id, const std::string &data)
    {
        switch (code) {
        case ConfigureRequest:
            // Acks every option pppd proposes, unchanged. Only on the first request does it also
            // send its own option-less request, so that LCP opens in both directions.
            sendPacket(kLcp, ConfigureAck, id, data);
            if (!m_lcpRequested) {
                m_lcpRequested = true;
                sendPacket(kLcp, ConfigureRequest, ++m_id, "");
            }
            break;
        case EchoRequest:
            // Echoes the request's data with its first four bytes, the magic-number field, set to
            // zero. Data shorter than four bytes becomes just four zeros.
            sendPacket(kLcp, EchoReply, id, std::string(4, '\0') + data.substr(std::min<std::size_t>(4, data.size())));
            break;
        case TerminateRequest:
            sendPacket(kLcp, TerminateAck, id, "");
            // Ends the process right after the ack, which closes the line under pppd.
            std::exit(0);
        default:
            break;
        }
    }

    void ipcp(unsigned char code, unsigned char id, const std::string &data)
    {
        if (code != ConfigureRequest)
            return;
        std::string rejected;
        std::string nak;
        // Walks the options as type, length (counting both header bytes) and value. A length below
        // 2, or one that runs past the end, stops the walk, so any later options are left unread.
        for (std::size_t at = 0; at + 2 <= data.size();) {
            const auto type = static_cast<unsigned char>(data[at]);
            const auto length = static_cast<unsigned char>(data[at + 1]);
            if (length < 2 || at + length > data.size())
                break;
            const std::string option = data.substr(at, length);
            if (type == kIpCompressionOption)
                rejected += option;
            else if (type == kIpAddressOption && option.substr(2) == std::string(4, '\0'))
                nak += std::string("\x03\x06\x0A\x40\x40\x02", 6);
            at += length;
        }
        // A Reject takes precedence over a Nak. With neither, the whole request is acked as
        // received.
        if (!rejected.empty())
            sendPacket(kIpcp, ConfigureReject, id, rejected);
        else if (!nak.empty())
            sendPacket(kIpcp, ConfigureNak, id, nak);
        else
            sendPacket(kIpcp, ConfigureAck, id, data);
        // The provider's own request goes out once, after its first answer.
        if (!m_ipcpRequested) {
            m_ipcpRequested = true;
            sendPacket(kIpcp, ConfigureRequest, ++m_id, std::string("\x03\x06", 2) + kProviderAddress);
        }
    }

    // The id for the provider's own requests. It is shared by LCP, IPCP and Protocol-Reject and
    // wraps after 255.
    unsigned char m_id = 0;
    bool m_lcpRequested = false;
    bool m_ipcpRequested = false;
};

} // namespace

int main(int argc, char **argv)
{
    double hangupAfter = 0;
    // Only "--hangup-after" followed by a value is read. A non-numeric value gives 0, which means
    // the provider never hangs up.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--hangup-after") == 0)
            hangupAfter = std::atof(argv[++i]);
    }
    std::string line;
    bool connected = false;
    std::string frame;
    bool escaped = false;
    Provider provider;
    auto connectedAt = std::chrono::steady_clock::now();
    while (true) {
        // With no deadline, poll waits forever. With one, it wakes at the deadline plus 1 ms, so
        // it does not wake just short of it with 0 ms left.
        int timeout = -1;
        if (connected && hangupAfter > 0) {
            const double left = hangupAfter
                - std::chrono::duration<double>(std::chrono::steady_clock::now() - connectedAt).count();
            if (left <= 0)
                return 0; // drops the carrier
            timeout = static_cast<int>(left * 1000) + 1;
        }
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, timeout) < 0 && errno != EINTR)
            return 1;
        // A timeout or a signal loops back, which rechecks the deadline.
        if (!(input.revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char bytes[4096];
        const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
        // End of file or a read error means pppd closed its end of the pty.
        if (got <= 0)
            return 0;
        for (ssize_t i = 0; i < got; ++i) {
            const char c = bytes[i];
            // Once connected, every byte is HDLC. A flag ends the frame gathered so far; the empty
            // frame between back-to-back flags fails the check and is dropped. 0x7D marks the next
            // byte as XORed with 0x20.
            if (connected) {
                if (c == '\x7E') {
                    provider.receive(frame);
                    frame.clear();
                    escaped = false;
                } else if (c == '\x7D') {
                    escaped = true;
                } else {
                    frame.push_back(escaped ? static_cast<char>(c ^ 0x20) : c);
                    escaped = false;
                }
                continue;
            }
            // Before the dial, bytes gather into a command line ended by CR or LF; the blank line
            // left by a CR LF pair is skipped.
            if (c != '\r' && c != '\n') {
                line.push_back(c);
                continue;
            }
            if (line.empty())
                continue;
            // Any line starting with ATD or atd dials; chat's ATDT0120, for example, gets CONNECT.
            // Everything else, ATZ included, gets OK. Bytes that follow the dial line in the same
            // read are treated as HDLC.
            const bool dial = line.rfind("ATD", 0) == 0 || line.rfind("atd", 0) == 0;
            writeAll(dial ? "\r\nCONNECT 115200\r\n" : "\r\nOK\r\n");
            line.clear();
            if (dial) {
                connected = true;
                connectedAt = std::chrono::steady_clock::now();
            }
        }
    }
}

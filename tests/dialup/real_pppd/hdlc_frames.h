#pragma once

// PPP in HDLC-like framing on a serial line, as the far end of the call and the kernel's PPP
// driver both speak it: address and control, the frame check sequence, control characters
// escaped, between flags.
#include <cstdint>
#include <optional>
#include <string>

inline std::uint16_t FrameCheck(const std::string &data)
{
    std::uint16_t fcs = 0xFFFF;
    for (char c : data) {
        fcs ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit)
            fcs = (fcs & 1) ? (fcs >> 1) ^ 0x8408 : fcs >> 1;
    }
    return fcs;
}

// packet: protocol and payload. What goes on the line for it, flags included.
inline std::string EncodeFrame(const std::string &packet)
{
    std::string frame = std::string("\xFF\x03", 2) + packet;
    const std::uint16_t fcs = FrameCheck(frame) ^ 0xFFFF;
    frame.push_back(static_cast<char>(fcs & 0xFF));
    frame.push_back(static_cast<char>(fcs >> 8));
    std::string line("\x7E", 1);
    for (char c : frame) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7D || byte == 0x7E) {
            line.push_back('\x7D');
            line.push_back(static_cast<char>(byte ^ 0x20));
        } else {
            line.push_back(c);
        }
    }
    line.push_back('\x7E');
    return line;
}

// frame: the unescaped bytes between two flags. Its protocol (a compressed field widened to
// two bytes) and payload; nothing when its check sequence is wrong.
inline std::optional<std::string> DecodeFrame(std::string frame)
{
    if (frame.size() < 4 || FrameCheck(frame) != 0xF0B8)
        return std::nullopt;
    frame.resize(frame.size() - 2);
    if (frame.size() >= 2 && frame[0] == '\xFF' && frame[1] == '\x03')
        frame.erase(0, 2);
    if (!frame.empty() && (frame[0] & 1))
        frame.insert(0, 1, '\0');
    return frame;
}

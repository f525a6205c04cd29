/*
 * Feeds a string to WriteFile until every byte is out or a call fails.
 */
#include "tool/FileOutput.h"

bool FileOutput::Write(const std::string& text)
{
    if (m_handle == nullptr || m_handle == INVALID_HANDLE_VALUE)
        return false;  // no output at all: nothing can be written
    const char* data = text.data();
    std::string::size_type left = text.size();
    while (left > 0) {
        DWORD written = 0;
        // Success with zero bytes written counts as failure, or the loop might never end.
        if (!WriteFile(m_handle, data, static_cast<DWORD>(left), &written, nullptr) || written == 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

#pragma once

#include <string_view>

// Writes every byte to the file, again after a signal and after a short write; false on an error.
bool WriteAll(int fd, std::string_view bytes);

#pragma once
#include <string>

// Opens an http, https or mailto address with the desktop's default handler; other schemes are
// refused. Returns whether the request was handed on.
bool OpenWebAddress(const std::string &address);

// Whether an address is one OpenWebAddress hands on.
bool IsOpenableWebAddress(const std::string &address);

#include "console/console.h"

Console::Console(Charset charset) : charset_(charset) {
  if (charset_ == Charset::utf8) to_utf8_ = std::make_unique<encoding::GbkToUtf8>();
}

Console::~Console() = default;

void Console::write(std::string_view gbk) {
  if (!to_utf8_) {
    put(gbk);
    return;
  }
  // A control byte converts as itself, and ends any character before it,
  // so that put() replaces it as it would in GBK.
  converted_.clear();
  to_utf8_->convert(gbk, converted_);
  put(converted_);
}

std::string Console::in_charset(std::string_view gbk) {
  if (!to_utf8_) return std::string(gbk);
  std::string text;
  to_utf8_->convert(gbk, text);
  return text;
}

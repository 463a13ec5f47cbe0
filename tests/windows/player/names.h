#pragma once

#include <string>

// Clip and folder names in UTF-8 that the ANSI code page cannot spell.
namespace testing_support::names {

inline const std::string kClipUpper = "\xD0\x9A\xD0\xBB\xD0\xB8\xD0\xBF";       // Клип
inline const std::string kClipLower = "\xD0\xBA\xD0\xBB\xD0\xB8\xD0\xBF";       // клип
inline const std::string kFolder = "\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0";  // папка
inline const std::string kHidden =
    "\xD1\x81\xD0\xBA\xD1\x80\xD1\x8B\xD1\x82\xD1\x8B\xD0\xB9";                  // скрытый
inline const std::string kVideoRu = "\xD0\xB2\xD0\xB8\xD0\xB4\xD0\xB5\xD0\xBE";  // видео
inline const std::string kVideoJa = "\xE3\x83\x93\xE3\x83\x87\xE3\x82\xAA";      // ビデオ
inline const std::string kPicture = "\xE6\x98\xA0\xE5\x83\x8F";                  // 映像
inline const std::string kNote = "\xE3\x83\xA1\xE3\x83\xA2";                     // メモ

}  // namespace testing_support::names

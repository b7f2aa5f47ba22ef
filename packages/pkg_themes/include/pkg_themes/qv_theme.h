/*
 * Lists the brand identifiers and declares their conversion to and from text.
 */
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

enum class QVTheme { Default, Tavik, Zelt, Tovin, Velmora, TesseloMediaManager, Brakstad, Pemmo };

// A new enumerator needs an entry and a larger count; missing entries would silently become
// Default.
inline constexpr std::array<QVTheme, 8> kQVThemeValues{
    QVTheme::Default,  QVTheme::Tavik,   QVTheme::Zelt,
    QVTheme::Tovin,    QVTheme::Velmora, QVTheme::TesseloMediaManager,
    QVTheme::Brakstad, QVTheme::Pemmo};

std::string_view name(QVTheme theme);
// "QVTheme.Velmora"
std::string toString(QVTheme theme);
std::optional<QVTheme> qvThemeFromName(std::string_view name);

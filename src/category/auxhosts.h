// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

// Hosts and addresses behind the auxiliary look-ups and link commands. Services that still
// exist are reached at their present hosts; the others, and the product's own addresses, go
// to the project's site, which forwards them.
namespace AuxHosts {

inline constexpr const char* HomePage = "https://vantorin.org/";
inline constexpr const char* SecondSite = "https://vantorin.org/";
inline constexpr const char* OutsideSite = "https://vantorin.org/";
inline constexpr const char* MakerMail = "mailto:support@vantorin.org";

inline constexpr const char* SohuStock = "https://q.stock.sohu.com";
inline constexpr const char* SinaStock = "https://stock.finance.sina.com.cn";

inline constexpr const char* AnonymousVisit = "https://vantorin.org";
inline constexpr const char* SiteEvaluation = "https://vantorin.org";
inline constexpr const char* Registrar = "https://vantorin.org";
// Our account number at the registrar, sent with every query.
inline constexpr const char* RegistrarAccount = "6317";

} // namespace AuxHosts

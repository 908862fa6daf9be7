// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

#include "search/resultrow.h"

#include <QList>

// Whether what a record file gave is records at all: a file of random bytes or an empty one
// reads as rows too, and must not be taken for results.
namespace RecordCheck {

// A row is a record when its line was not empty and neither its caption nor its cells hold
// control characters other than TAB and line breaks, or bytes that were no text in the
// file's character set.
bool isRecord(const ResultRow& row);
bool anyRecord(const QList<ResultRow>& rows);

} // namespace RecordCheck

// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Vantorin developers

#pragma once

// The panels of the status bar that carry text (the progress bar sits before them).
enum class StatusPanel {
    Message = 1,  // browser status, spider and picture messages
    Transfer = 2, // the search clients' transfer status
    Finished = 3, // "搜索完成" when a transfer ends
    Product = 4,  // the product name
};

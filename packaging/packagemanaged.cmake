# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Vantorin developers
# Run by CPack on the package's staged tree: marks the program folder as the package
# manager's, so that the program keeps its own files in the user's folder even as root.
set(dir "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_VANTORIN_PROGRAM_DIR}")
if(NOT IS_DIRECTORY "${dir}")
  message(FATAL_ERROR "no program folder in the staged package: ${dir}")
endif()
file(TOUCH "${dir}/package-managed")

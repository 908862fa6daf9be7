# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Vantorin developers
# The core library's sources: every subsystem's non-widget code (widget code of a subsystem lives
# in its ui/ folder). Shared by the program's build and the fuzz build.
set(VANTORIN_CORE_DIRS platform net search category browser spider linkcheck settings upgrade)

function(vantorin_core_sources out)
  set(sources)
  foreach(dir IN LISTS VANTORIN_CORE_DIRS)
    file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${dir}/*.cpp
         ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${dir}/*.h)
    list(APPEND sources ${files})
  endforeach()
  # The program's version, from the project version (the package's too).
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/platform/version.cpp.in
                 ${CMAKE_CURRENT_BINARY_DIR}/generated/version.cpp @ONLY)
  list(APPEND sources ${CMAKE_CURRENT_BINARY_DIR}/generated/version.cpp)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

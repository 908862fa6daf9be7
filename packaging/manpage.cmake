# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Vantorin developers
# Writes a gzipped manual page from a program's --help.
#   cmake -DPROGRAM=path -DNAME=name -DSUMMARY=text -DVERSION=v -DOUT=file.1.gz -P manpage.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR help STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()
string(TOUPPER ${NAME} title)
# Backslashes first; a line may not begin with a control character.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(CONCAT page
  ".TH ${title} 1 \"\" \"${NAME} ${VERSION}\" \"User Commands\"\n"
  ".SH NAME\n${NAME} \\- ${SUMMARY}\n"
  ".SH DESCRIPTION\n.nf\n${help}.fi\n"
  ".SH COPYRIGHT\nFree software under the GNU GPL, version 3 or later.\n")
get_filename_component(plain ${OUT} NAME_WLE)
get_filename_component(dir ${OUT} DIRECTORY)
file(WRITE ${dir}/${plain} "${page}")
execute_process(COMMAND gzip -9nf ${dir}/${plain} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed")
endif()

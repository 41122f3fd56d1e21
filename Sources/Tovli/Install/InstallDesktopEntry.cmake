# Runs at install time, so that the entry names the program where this install puts it:
# `cmake --install --prefix` and CMAKE_INSTALL_PREFIX are only known then. Under DESTDIR the
# entry names the prefix without it, as packagers expect (file(INSTALL) adds DESTDIR itself).
# Set by the caller: TOVLI_ENTRY_TEMPLATE, TOVLI_ENTRY_STAGING, TOVLI_BUNDLE_ID,
# TOVLI_ENTRY_BINDIR and TOVLI_ENTRY_DATADIR (relative to the prefix, or absolute).

foreach(dir BINDIR DATADIR)
  if(IS_ABSOLUTE "${TOVLI_ENTRY_${dir}}")
    set(${dir} "${TOVLI_ENTRY_${dir}}")
  else()
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${TOVLI_ENTRY_${dir}}")
  endif()
  cmake_path(NORMAL_PATH ${dir})
endforeach()
set(program "${BINDIR}/tovli")

# Exec is a command line: a path with a blank or another reserved character goes in double
# quotes with " ` $ \ escaped, and % (a field code) is doubled. Then the value's own escapes.
string(REPLACE "%" "%%" exec "${program}")
if(exec MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\n" "\\n" exec "${exec}")
string(REPLACE "\t" "\\t" exec "${exec}")

# Staged in a folder of this install's own, so that two installs from one build into two
# prefixes at once cannot hand each other their entries.
string(RANDOM LENGTH 16 staging)
set(staging "${TOVLI_ENTRY_STAGING}/${staging}")
set(TOVLI_INSTALLED_PROGRAM "${exec}")
configure_file("${TOVLI_ENTRY_TEMPLATE}" "${staging}/${TOVLI_BUNDLE_ID}.desktop" @ONLY)
file(INSTALL DESTINATION "${DATADIR}/applications" TYPE FILE
  FILES "${staging}/${TOVLI_BUNDLE_ID}.desktop")
file(REMOVE_RECURSE "${staging}")

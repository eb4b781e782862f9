#!/bin/sh
# Runs a Windows program under Wine: ctest's CMAKE_CROSSCOMPILING_EMULATOR in the Windows build. The
# prefix is the one made for the run ($WINEPREFIX); Wine's own diagnostics are left out.
: "${WINEPREFIX:?WINEPREFIX must name a prefix made with wineboot -i}"
export WINEDEBUG=-all
exec wine "$@"

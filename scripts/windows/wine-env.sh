# Sourced: the environment that runs the cross-built programs under wine64. Needs QT_PREFIX
# (the Qt cache folder) and WINEPREFIX (a scratch folder; the first start fills it, ~7 s).
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mingw_gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
# Wine takes Windows paths in WINEPATH: Z: is the host's root.
export WINEPATH="Z:${QT_PREFIX//\//\\}\\bin;Z:${mingw_gcc_dir//\//\\};Z:\\usr\\x86_64-w64-mingw32\\lib"
export QT_PLUGIN_PATH="Z:${QT_PREFIX//\//\\}\\plugins"
WINE=/usr/lib/wine/wine64

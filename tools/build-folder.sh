# Sourced by the scripts that run a built program under Wine.
#   prefix_folder_of PATH   the folder whose Wine prefix a program at PATH uses, or nothing
#                           when PATH lies in no build folder
# A build folder is the one holding CMakeCache.txt; both architectures and both build types
# (build/i686, build/i686-release, ...) share the prefix one level above their own folders.
prefix_folder_of() {
  local d
  d=$(cd "$(dirname "$1")" && pwd)
  while [ "$d" != / ] && [ ! -f "$d/CMakeCache.txt" ]; do d=$(dirname "$d"); done
  if [ -f "$d/CMakeCache.txt" ]; then dirname "$d"; fi
}

#!/bin/sh
# The game binary starts without the libraries it opens only when first needed (HTTP, desktop
# notices, and what they bring: TLS, GLib) and without the sound library it no longer uses: none
# may be among the shared libraries the dynamic loader maps at exec.
#   needed_libraries.sh BINARY
set -eu
binary=$1
needed=$(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if [ -z "$needed" ]; then
  echo "no needed libraries read from $binary" >&2
  exit 1
fi
status=0
for library in $needed; do
  case "$library" in
    libcurl*|libnotify*|libglib-*|libgobject-*|libgio-*|libssl*|libcrypto*|libSDL2_mixer*)
      echo "$binary needs $library at exec; it must be opened when first used, or not at all" >&2
      status=1 ;;
  esac
done
[ "$status" -eq 0 ] && echo "needed at exec: $(echo $needed)"
exit "$status"

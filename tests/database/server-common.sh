# What the throwaway database servers of the tests share; sourced by pg-server.sh and
# mariadb-server.sh after they set:
#   server_name  the script's name in its messages
#   server_user  the system user that runs the server when the script runs as root
#   script       the sourcing script's own path, which the watchdog calls to stop the server

fail() {
  echo "$server_name: $*" >&2
  exit 1
}

as_server_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$server_user" -- "$@"
  else
    "$@"
  fi
}

# Makes the server's private folder, named after PREFIX, and prints its path. The server user
# must reach it; a private TMPDIR of root's would not do.
make_server_dir() {
  local prefix=$1 base=${TMPDIR:-/tmp} dir
  if [ "$(id -u)" -eq 0 ]; then
    id "$server_user" >/dev/null 2>&1 ||
      fail "running as root, but there is no $server_user user to run the server"
    runuser -u "$server_user" -- test -x "$base" || base=/tmp
  fi
  dir=$(mktemp -d "$base/$prefix.XXXXXX")
  chmod 700 "$dir"
  if [ "$(id -u)" -eq 0 ]; then chown "$server_user": "$dir"; fi
  echo "$dir"
}

# Stops the server in DIR once OWNER is gone, also when it crashed or was killed.
start_watchdog() {
  local owner=$1 dir=$2
  nohup bash -c '
    while kill -0 "$1" 2>/dev/null && [ -d "$2" ]; do sleep 1; done
    bash "$3" stop "$2"
  ' watchdog "$owner" "$dir" "$script" </dev/null >/dev/null 2>&1 &
}

# The lines the tests read from "start".
print_server() {
  echo "dir=$1"
  echo "port=$2"
  echo "odbc_driver=$3"
}

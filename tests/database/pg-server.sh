#!/usr/bin/env bash
# A throwaway PostgreSQL server for the database tests, reachable on 127.0.0.1 only, with trust
# authentication, in a fresh temporary folder.
#
#   pg-server.sh start OWNER_PID   starts it and prints dir=, port= and odbc_driver= lines; the
#                                  server is stopped when OWNER_PID ends, whatever happens to it
#   pg-server.sh stop DIR          stops it and removes its folder
#
# PostgreSQL refuses to run as root, so as root the server runs as the postgres system user.
set -euo pipefail

script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
server_name=pg-server
server_user=postgres
# shellcheck source=server-common.sh
source "$(dirname "$script")/server-common.sh"

bin_dir() {
  local dir
  dir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
  [ -n "$dir" ] && [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ] ||
    fail "the PostgreSQL server programs (initdb, pg_ctl) are not installed"
  echo "$dir"
}

stop_server() {
  local dir=$1 bin
  bin=$(bin_dir)
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_server_user "$bin/pg_ctl" -D "$dir/data" -m immediate -w -t 20 stop >/dev/null 2>&1 || true
    if [ -f "$dir/data/postmaster.pid" ]; then
      kill -9 "$(head -n 1 "$dir/data/postmaster.pid")" 2>/dev/null || true
    fi
  fi
  rm -rf "$dir"
}

start_server() {
  local owner=$1 bin port driver
  # Global: the EXIT trap reads them after this function has returned.
  server_dir=""
  started=""
  bin=$(bin_dir)
  driver=$(odbcinst -q -d 2>/dev/null | tr -d '[]' | grep -x 'PostgreSQL Unicode' ||
           odbcinst -q -d 2>/dev/null | tr -d '[]' | grep -x 'PostgreSQL ANSI' || true)
  [ -n "$driver" ] || fail "no PostgreSQL ODBC driver is registered (odbcinst -q -d)"

  server_dir=$(make_server_dir patchloom-pg)
  local dir=$server_dir
  # Whatever fails from here on leaves no server and no folder behind.
  trap 'if [ -z "$started" ]; then stop_server "$server_dir"; fi' EXIT

  as_server_user "$bin/initdb" -D "$dir/data" -U postgres -A trust --no-sync >"$dir/initdb.log" 2>&1 ||
    fail "initdb failed: $(tail -n 5 "$dir/initdb.log")"
  printf 'local all all trust\nhost all all 127.0.0.1/32 trust\n' >"$dir/data/pg_hba.conf"
  if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir/data/pg_hba.conf"; fi

  # A free port is found by trying: another process may take any port between a check and the
  # server's start.
  for _ in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 40000))
    rm -f "$dir/server.log"
    if as_server_user "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
        -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off" start \
        </dev/null >/dev/null 2>&1; then
      started=yes
      break
    fi
    grep -q 'could not bind\|already in use' "$dir/server.log" 2>/dev/null ||
      fail "the server did not start: $(tail -n 5 "$dir/server.log" 2>/dev/null)"
  done
  [ -n "$started" ] || fail "no free port found for the server"

  start_watchdog "$owner" "$dir"

  print_server "$dir" "$port" "$driver"
}

case "${1:-}" in
  start) [ $# -eq 2 ] || fail "usage: $0 start OWNER_PID"; start_server "$2" ;;
  stop) [ $# -eq 2 ] || fail "usage: $0 stop DIR"; stop_server "$2" ;;
  *) fail "usage: $0 start OWNER_PID | stop DIR" ;;
esac

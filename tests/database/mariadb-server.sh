#!/usr/bin/env bash
# A throwaway MariaDB server for the database tests, reachable on 127.0.0.1 only, in a fresh
# temporary folder, with a database "shop" and a user "patchloom" whose password is given.
#
#   mariadb-server.sh start OWNER_PID PASSWORD   starts it and prints dir=, port= and
#                                                odbc_driver= lines; the server is stopped when
#                                                OWNER_PID ends, whatever happens to it
#   mariadb-server.sh stop DIR                   stops it and removes its folder
#
# As root the server runs as the mysql system user: mariadbd refuses to run as root unless told
# to, and a server that is root could write anywhere.
set -euo pipefail

script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
server_name=mariadb-server
server_user=mysql
# shellcheck source=server-common.sh
source "$(dirname "$script")/server-common.sh"

stop_server() {
  local dir=$1 pid
  if [ -f "$dir/server.pid" ]; then
    pid=$(cat "$dir/server.pid" 2>/dev/null || true)
    if [ -n "$pid" ]; then
      kill -TERM "$pid" 2>/dev/null || true
      for _ in $(seq 1 40); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.25
      done
      kill -9 "$pid" 2>/dev/null || true
    fi
  fi
  rm -rf "$dir"
}

start_server() {
  local owner=$1 password=$2 port driver
  # Global: the EXIT trap reads them after this function has returned.
  server_dir=""
  started=""
  command -v mariadbd >/dev/null 2>&1 || [ -x /usr/sbin/mariadbd ] ||
    fail "the MariaDB server (mariadbd) is not installed"
  command -v mariadb-install-db >/dev/null 2>&1 || fail "mariadb-install-db is not installed"
  local mariadbd
  mariadbd=$(command -v mariadbd || echo /usr/sbin/mariadbd)
  driver=$(odbcinst -q -d 2>/dev/null | tr -d '[]' | grep -x 'MariaDB Unicode' ||
           odbcinst -q -d 2>/dev/null | tr -d '[]' | grep -i -m 1 'mariadb' || true)
  [ -n "$driver" ] || fail "no MariaDB ODBC driver is registered (odbcinst -q -d)"

  server_dir=$(make_server_dir patchloom-maria)
  local dir=$server_dir
  # Whatever fails from here on leaves no server and no folder behind.
  trap 'if [ -z "$started" ]; then stop_server "$server_dir"; fi' EXIT

  # Servers started side by side must not share a folder for their temporary tables.
  mkdir "$dir/tmp"
  if [ "$(id -u)" -eq 0 ]; then chown mysql: "$dir/tmp"; fi
  as_server_user env TMPDIR="$dir/tmp" mariadb-install-db --no-defaults --tmpdir="$dir/tmp" --datadir="$dir/data" \
      --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 ||
    fail "mariadb-install-db failed: $(grep -i -m 3 'error' "$dir/install.log" || tail -n 5 "$dir/install.log")"

  # A free port is found by trying: another process may take any port between a check and the
  # server's start.
  local pid=""
  for _ in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 40000))
    rm -f "$dir/server.log"
    as_server_user "$mariadbd" --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" \
        --socket="$dir/socket" \
        --pid-file="$dir/server.pid" --log-error="$dir/server.log" --port="$port" \
        --bind-address=127.0.0.1 --skip-name-resolve --skip-log-bin \
        --innodb-buffer-pool-size=16M --innodb-flush-log-at-trx-commit=0 \
        </dev/null >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 1 120); do
      if as_server_user mariadb-admin --no-defaults --socket="$dir/socket" -u root ping \
          >/dev/null 2>&1; then
        started=yes
        break
      fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.25
    done
    [ -n "$started" ] && break
    kill -9 "$pid" 2>/dev/null || true
    grep -q -i 'bind\|in use' "$dir/server.log" 2>/dev/null ||
      fail "the server did not start: $(tail -n 5 "$dir/server.log" 2>/dev/null)"
  done
  [ -n "$started" ] || fail "no free port found for the server"

  start_watchdog "$owner" "$dir"

  local quoted=${password//\'/\'\'}
  as_server_user mariadb --no-defaults --socket="$dir/socket" -u root -e "
    CREATE DATABASE shop;
    CREATE USER 'patchloom'@'127.0.0.1' IDENTIFIED BY '$quoted';
    GRANT ALL ON shop.* TO 'patchloom'@'127.0.0.1';" >"$dir/setup.log" 2>&1 ||
    fail "setting up the database failed: $(tail -n 5 "$dir/setup.log")"

  print_server "$dir" "$port" "$driver"
}

case "${1:-}" in
  start) [ $# -eq 3 ] || fail "usage: $0 start OWNER_PID PASSWORD"; start_server "$2" "$3" ;;
  stop) [ $# -eq 2 ] || fail "usage: $0 stop DIR"; stop_server "$2" ;;
  *) fail "usage: $0 start OWNER_PID PASSWORD | stop DIR" ;;
esac

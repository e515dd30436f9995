# Sourced by the test script: a throwaway PostgreSQL cluster for the database tests, never the
# machine's. pg_start makes it in a fresh folder, listening on 127.0.0.1 at a free port and on
# a socket in that folder, with a trusted role and a password role, and exports where it is;
# pg_stop stops it and removes the folder. Without the server binaries the tests skip.

pg_bindir() {
  local d
  for d in /usr/lib/postgresql/*/bin; do
    if [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ]; then echo "$d"; fi
  done | sort -V | tail -1
}

pg_start() {
  local bin
  bin="$(pg_bindir)"
  if [ -z "$bin" ]; then
    echo "PostgreSQL not found: its tests skip" >&2
    return 0
  fi
  PELMO_PG_DIR="$(mktemp -d)"
  local port
  port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')"
  local password
  password="$(python3 -c 'import secrets; print(secrets.token_hex(12))')"
  # The server refuses to run as root.
  local as_owner=()
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$PELMO_PG_DIR"
    as_owner=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  fi
  "${as_owner[@]}" "$bin/initdb" -D "$PELMO_PG_DIR/data" -U pelmo --auth=trust --no-sync \
    --encoding=UTF8 --locale=C.UTF-8 >"$PELMO_PG_DIR/initdb.log" 2>&1 || {
    cat "$PELMO_PG_DIR/initdb.log" >&2
    return 1
  }
  # The password role must give its password; everything else is trusted.
  {
    echo "local all pelmo_pw scram-sha-256"
    echo "host all pelmo_pw 127.0.0.1/32 scram-sha-256"
    echo "local all all trust"
    echo "host all all 127.0.0.1/32 trust"
  } > "$PELMO_PG_DIR/data/pg_hba.conf"
  "${as_owner[@]}" "$bin/pg_ctl" -D "$PELMO_PG_DIR/data" -l "$PELMO_PG_DIR/server.log" -w -s \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $PELMO_PG_DIR -c fsync=off -c max_connections=200" start || {
    cat "$PELMO_PG_DIR/server.log" >&2
    return 1
  }
  PELMO_PG_BIN="$bin"
  "${as_owner[@]}" psql -X -q -h "$PELMO_PG_DIR" -p "$port" -U pelmo -d postgres \
    -c "CREATE ROLE pelmo_pw LOGIN CREATEDB PASSWORD '$password'" >/dev/null
  export PELMO_PG_HOST=127.0.0.1 PELMO_PG_PORT="$port" PELMO_PG_SOCKET="$PELMO_PG_DIR"
  export PELMO_PG_USER=pelmo PELMO_PG_PASSWORD_USER=pelmo_pw PELMO_PG_PASSWORD="$password"
  echo "PostgreSQL for the tests on 127.0.0.1:$port"
}

pg_stop() {
  if [ -n "${PELMO_PG_DIR:-}" ] && [ -d "$PELMO_PG_DIR/data" ]; then
    local as_owner=()
    [ "$(id -u)" -eq 0 ] && as_owner=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    "${as_owner[@]}" "$PELMO_PG_BIN/pg_ctl" -D "$PELMO_PG_DIR/data" -m immediate -w -s stop || true
  fi
  if [ -n "${PELMO_PG_DIR:-}" ]; then
    rm -rf "$PELMO_PG_DIR"
  fi
  PELMO_PG_DIR=""
}

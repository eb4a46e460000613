#!/usr/bin/env bash
# sign-windows.sh CERT KEY FILE...: signs each Windows binary in place with an
# Authenticode signature (SHA-256) made by osslsigncode.
# CERT: the code-signing certificate (PEM or DER, with its chain), KEY: its
# private key. Optional environment:
#   QARN_SIGNING_PASSWORD_FILE  file holding the key's password
#   QARN_SIGNING_TIMESTAMP_URL  RFC 3161 time-stamping service, so that the
#                               signature outlives the certificate
# The build runs this at install time when QARN_SIGNING_CERT and
# QARN_SIGNING_KEY are set; without them the binaries stay unsigned.
set -euo pipefail
cert=${1:?certificate}
key=${2:?private key}
shift 2
[ "$#" -gt 0 ] || { echo "sign-windows.sh: no files to sign" >&2; exit 2; }

options=(-certs "$cert" -key "$key" -h sha256 -n "Morvent QARN Launcher")
if [ -n "${QARN_SIGNING_PASSWORD_FILE:-}" ]; then
  options+=(-readpass "$QARN_SIGNING_PASSWORD_FILE")
fi
if [ -n "${QARN_SIGNING_TIMESTAMP_URL:-}" ]; then
  options+=(-ts "$QARN_SIGNING_TIMESTAMP_URL")
fi

for file in "$@"; do
  signed="$file.signing"
  rm -f "$signed"
  osslsigncode sign "${options[@]}" -in "$file" -out "$signed" >/dev/null
  chmod --reference="$file" "$signed"
  mv -f "$signed" "$file"
  echo "signed: $file"
done

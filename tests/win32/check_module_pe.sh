#!/bin/sh
# Checks the PE headers of the module: the export directory names it
# Quorel.dll and exports GetInfoEffect and LoadEffect undecorated, and it
# imports only from DLLs that Windows itself ships.
#   check_module_pe.sh OBJDUMP Quorel.dll
set -u
objdump="$1"; dll="$2"
out=$("$objdump" -p "$dll") || { echo "objdump failed on $dll"; exit 1; }
fail=0

echo "$out" | grep -Eq '^Name[[:space:]]+[0-9a-fA-F]+[[:space:]]+Quorel\.dll$' \
  || { echo "export directory does not name Quorel.dll"; fail=1; }

exports=$(echo "$out" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' \
  | sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p')
for name in GetInfoEffect LoadEffect; do
  echo "$exports" | grep -qx "$name" || { echo "export $name missing or decorated"; fail=1; }
done
echo "exports:"; echo "$exports" | sed 's/^/  /'

# System DLLs that every Windows installation carries.
allowed='KERNEL32.dll USER32.dll GDI32.dll gdiplus.dll msvcrt.dll ADVAPI32.dll'
imports=$(echo "$out" | sed -n 's/^[[:space:]]*DLL Name: //p')
echo "imports:"
for dll_name in $imports; do
  echo "  $dll_name"
  ok=0
  for a in $allowed; do
    if [ "$(echo "$dll_name" | tr a-z A-Z)" = "$(echo "$a" | tr a-z A-Z)" ]; then ok=1; fi
  done
  [ $ok = 1 ] || { echo "unexpected import: $dll_name"; fail=1; }
done
[ -n "$imports" ] || { echo "no imports found"; fail=1; }
echo "$imports" | grep -qix 'gdiplus.dll' || { echo "gdiplus.dll not imported"; fail=1; }

[ $fail = 0 ] && echo "module headers OK"
exit $fail

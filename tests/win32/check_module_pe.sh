#!/bin/sh
# Checks the PE headers of the module: the export directory names it
# Quorel.dll and exports GetInfoEffect and LoadEffect undecorated, it
# imports only from DLLs that Windows itself ships, and it is shipped
# stripped, its debug information in Quorel.dll.debug beside it.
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
allowed='KERNEL32.dll USER32.dll GDI32.dll gdiplus.dll msvcrt.dll'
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

# Stripped: no debug sections, a .gnu_debuglink to the file beside it that
# holds them, and far below the 5 MB the debug information would add.
sections=$("$objdump" -h "$dll" | awk '$1 ~ /^[0-9]+$/ {print $2}')
if echo "$sections" | grep -q '^\.debug_'; then echo "debug sections left in $dll"; fail=1; fi
link=$("$objdump" -s -j .gnu_debuglink "$dll" 2>/dev/null | grep -a -o 'Quorel\.dll\.debug' | head -n 1)
[ "$link" = "Quorel.dll.debug" ] || { echo "no .gnu_debuglink naming Quorel.dll.debug"; fail=1; }
debug="$(dirname "$dll")/Quorel.dll.debug"
if [ -f "$debug" ]; then
  "$objdump" -h "$debug" | awk '{print $2}' | grep -qx '\.debug_info' \
    || { echo "$debug holds no .debug_info"; fail=1; }
else
  echo "$debug missing"; fail=1
fi
size=$(wc -c < "$dll")
limit=2097152
echo "size: $size bytes"
[ "$size" -lt "$limit" ] || { echo "$dll is $size bytes, over the $limit of a stripped module"; fail=1; }

[ $fail = 0 ] && echo "module headers OK"
exit $fail

#!/usr/bin/env bash
# Compiles the stand-in Java side and runs it in a JVM that loads the
# bridge's library, with the JVM's JNI checks on: any JNI misuse it reports
# (an exception left pending, a bad reference) fails the test.
# Usage: run.sh JAVAC JAVA LIBRARY_DIR LIBRARY_NAME WORK_DIR
set -euo pipefail
javac=$1 java=$2 libdir=$3 libname=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)

# The app's classes stay off the class path: the launcher loads them with a
# class loader of their own, as on the phone.
rm -rf "$work" && mkdir -p "$work/classes" "$work/launcher"
"$javac" -encoding UTF-8 -d "$work/classes" $(find "$here/java" -name '*.java')
"$javac" -encoding UTF-8 -d "$work/launcher" "$here/launcher/Launcher.java"
status=0
"$java" -Xcheck:jni -Djava.library.path="$libdir" -cp "$work/launcher" \
  Launcher "$work/classes" "$libname" >"$work/out.txt" 2>"$work/err.txt" || status=$?
cat "$work/out.txt" "$work/err.txt"
if grep -q "WARNING in native method\|FATAL ERROR in native method" "$work/err.txt"; then
  echo "the JVM reported JNI misuse" >&2
  exit 1
fi
exit $status

#!/usr/bin/env bash
# Runs COMMAND on an X server of its own (Xvfb, with Present and XTest),
# ended when the command ends; the command's status is the script's.
#   bash with_xvfb.sh COMMAND [ARGS]
source "$(dirname "$0")/../person/lib.sh"
start_display 640x480
"$@"

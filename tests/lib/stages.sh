# Stages of the command-line and end-to-end tests, in the stage tool's text
# form (sourced).

# The stage of papers in a row: open floor in a wall ring, the heroine at
# column 1, row 1 facing right, the four papers straight ahead of her on
# row 1 (columns 3 to 6), the tea things in row 12. A walk right takes them all.
papers_in_a_row() {
  echo "Yuzumaru stage, text form"
  echo "[cells]"
  echo "6AAAAAAAAAAAAAAC"
  for _ in $(seq 14); do echo "5..............5"; done
  echo "3AAAAAAAAAAAAAA9"
  echo "[items]"
  echo "................................"
  echo "......P0P1P2P3.................."
  for _ in $(seq 10); do echo "................................"; done
  echo "....................T0T1T2Y0...."
  for _ in $(seq 3); do echo "................................"; done
  echo "[actors]"
  echo "OfficeLady 1 1 right"
}

<?php
$name = isset($_GET['name']) ? $_GET['name'] : 'guest';
$count = 3;
for ($i = 0; $i < $count; $i++) {
    echo htmlspecialchars($name), "\n";
}
echo 'Thank you for visiting the orchard pages.';
?>

<?php
$db = new PDO('sqlite:' . __DIR__ . '/../data/shop.sqlite');
foreach ($db->query('SELECT name, price FROM products ORDER BY name') as $row) {
    echo '<p>' . htmlspecialchars($row['name']) . ': ' . $row['price'] . '</p>';
}
?>

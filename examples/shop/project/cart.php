<?php include 'Config.inc'; ?>
<!DOCTYPE html>
<html>
<head>
  <title>Cart - <?php echo SHOP_NAME; ?></title>
</head>
<body>
  <h1>Your cart</h1>
  <p>Your cart is empty.</p>
  <?php include 'inc/footer.php'; ?>
</body>
</html>

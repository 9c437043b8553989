<?php include 'Config.inc'; ?>
<!DOCTYPE html>
<html>
<head>
  <title>Cart - <?php echo SHOP_NAME; ?></title>
</head>
<body>
  <h1>Your cart</h1>
  <p>Your cart is empty.</p>
  <form class="newsletter" method="post" action="subscribe.php">
    <h2>Get our newsletter</h2>
    <input type="email" name="email">
    <button type="submit">Sign up</button>
  </form>
  <?php include 'inc/footer.php'; ?>
</body>
</html>
